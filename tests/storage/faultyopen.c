// SPDX-License-Identifier: MIT
// Preloaded into a test, this makes the file system misbehave for one file
// name, as failing disks and racing users do, while the test watches the
// store cope. Nothing happens until the test sets the variables:
//   HUELARK_FAULT_NAME   the last part of the paths to act on
//   HUELARK_FAULT_ERRNO  every open of that name fails with this error
//   HUELARK_FAULT_SWAP   a file renamed over the name just before it is
//                        first opened for reading, as another user racing
//                        a check and the open after it would
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

typedef int (*OpenAt)(int, const char*, int, ...);

static int matches(const char* path)
{
    const char* name = getenv("HUELARK_FAULT_NAME");
    if (name == NULL || path == NULL) {
        return 0;
    }
    const char* slash = strrchr(path, '/');
    return strcmp(slash != NULL ? slash + 1 : path, name) == 0;
}

static int faultyOpenAt(const char* symbol, int folder, const char* path, int flags, mode_t mode)
{
    static OpenAt real[2];
    const int slot = strcmp(symbol, "openat") == 0 ? 0 : 1;
    if (real[slot] == NULL) {
        // POSIX lets a data pointer from dlsym hold a function; ISO C does
        // not say so, hence the copy.
        void* found = dlsym(RTLD_NEXT, symbol);
        memcpy(&real[slot], &found, sizeof found);
    }
    if (matches(path)) {
        const char* error = getenv("HUELARK_FAULT_ERRNO");
        if (error != NULL) {
            errno = atoi(error);
            return -1;
        }
        const char* swap = getenv("HUELARK_FAULT_SWAP");
        if (swap != NULL && (flags & O_PATH) == 0 && (flags & O_ACCMODE) == O_RDONLY) {
            renameat(AT_FDCWD, swap, folder, path);
            unsetenv("HUELARK_FAULT_SWAP");
        }
    }
    return real[slot](folder, path, flags, mode);
}

// openat and openat64 take the same arguments; the mode is there only when
// the call may make a file.
#define FAULTY_OPENAT(symbol)                                                                      \
    int symbol(int folder, const char* path, int flags, ...)                                       \
    {                                                                                              \
        mode_t mode = 0;                                                                           \
        if (flags & (O_CREAT | __O_TMPFILE)) {                                                     \
            va_list arguments;                                                                     \
            va_start(arguments, flags);                                                            \
            mode = va_arg(arguments, mode_t);                                                      \
            va_end(arguments);                                                                     \
        }                                                                                          \
        return faultyOpenAt(#symbol, folder, path, flags, mode);                                   \
    }

FAULTY_OPENAT(openat)
FAULTY_OPENAT(openat64)

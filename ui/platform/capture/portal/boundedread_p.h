// SPDX-License-Identifier: MIT
// Reading the whole of a file that another program named, with a bound that
// the reader sets from what the file can need to hold. The size a file
// reports is not what it holds: a sparse file claims gigabytes it never
// wrote, and the kernel's own files (procfs, sysfs and the like) report
// nothing and yield without end (/proc/self/pagemap gives eight bytes for
// every page of the address space, terabytes of them). So such a file is
// refused by its file system, a larger claim before a byte is read, and
// the read stops one byte past the bound, whatever the file goes on to give.
#pragma once

#include <cstddef>
#include <vector>

enum class BoundedReadError {
    None,
    NotRegular,       // a FIFO, a device, a folder: no whole file to read
    PseudoFileSystem, // made up by the kernel as it is read
    TooLarge,         // more than the bound, by its size or by what it gave
    Failed,           // the system could not tell or read
};

struct BoundedRead {
    std::vector<char> bytes; // empty unless error is None
    BoundedReadError error = BoundedReadError::None;
};

// Reads the open file `fd` from its start to its end, at most `limit`
// bytes; the descriptor stays open and its offset as it was. Nothing is reserved beyond what the
// file says it holds, and never beyond the bound.
BoundedRead readBounded(int fd, std::size_t limit);

// Whether a file system, by the type fstatfs gives, makes its files up
// when they are read rather than keeping what was written.
bool isPseudoFileSystem(long type);

// SPDX-License-Identifier: MIT
// Program entry; the start sequence is in the app library, where the tests
// reach it too.
#include "app/startsequence.h"

int main(int argc, char** argv)
{
    return RunProgram(argc, argv);
}

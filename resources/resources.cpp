// SPDX-License-Identifier: MIT
// The resource data itself lives in the object library that qt_add_resources
// makes. This file only gives huelark_resources an object of its own, which a
// static library needs when no automatic moc file is generated for it.

#pragma once

#include <cstddef>

// The size of a huge page on the machines that offer them for ordinary
// memory.
constexpr size_t kHugePageBytes = 2 * 1024 * 1024;

// Asks the system to back a large block that is about to be written, such as
// a copy of a long text, with huge pages where it offers them: on many
// machines, filling hundreds of megabytes of fresh small pages costs more
// than the copy itself. Only the huge pages that lie wholly in the block are
// concerned.
void AdviseHugePages(void *data, size_t bytes);

#pragma once

#include <QtGlobal>

// The memory the editor may still take, asked before a large text is made.
class Memory
{
public:
    virtual ~Memory() = default;
    // Bytes the editor can still get: the least of what the system has
    // free and what its own limits leave it. -1 when nothing tells.
    virtual qint64 Available() const = 0;
};

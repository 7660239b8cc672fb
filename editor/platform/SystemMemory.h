#pragma once

#include "Memory.h"

// What the system tells of its memory: the memory and swap it has
// available, the room left under the process's address-space and data
// limits, and under the memory limit of its control group.
class SystemMemory : public Memory
{
public:
    qint64 Available() const override;
};

#pragma once

#include "platform/Memory.h"

// As much memory free as the test says; by default more than any test needs.
class FakeMemory : public Memory
{
public:
    qint64 Available() const override { return available; }

    qint64 available = qint64(1) << 40;
};

#pragma once

#include <QtGlobal>

// The mouse pointer of the editor: the hourglass while a file is read or
// written, and how far a long read has come.
class MousePointer
{
public:
    virtual ~MousePointer() = default;
    virtual void SetHourglass(bool on) = 0;
    // While the hourglass shows: `done` of `total` (-1: unknown). A wait that
    // is over within half a second shows the hourglass alone.
    virtual void ShowProgress(qint64 done, qint64 total) = 0;
};

// Shows the hourglass for the lifetime of the object.
class Hourglass
{
public:
    explicit Hourglass(MousePointer &pointer) : m_pointer(pointer) { m_pointer.SetHourglass(true); }
    ~Hourglass() { m_pointer.SetHourglass(false); }
    Hourglass(const Hourglass &) = delete;
    Hourglass &operator=(const Hourglass &) = delete;

private:
    MousePointer &m_pointer;
};

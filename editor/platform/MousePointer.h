#pragma once

// The mouse pointer of the editor: the hourglass while a file is read or
// written.
class MousePointer
{
public:
    virtual ~MousePointer() = default;
    virtual void SetHourglass(bool on) = 0;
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

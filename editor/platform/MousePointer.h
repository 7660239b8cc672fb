#pragma once

#include <QtGlobal>

// The mouse pointer of the editor: the hourglass while a file is read or
// written, a long edit made or the text printed, and how far a long piece of
// that work has come. While the hourglass shows, the editor is busy: the
// user's input to its windows waits until the work is done.
class MousePointer
{
public:
    virtual ~MousePointer() = default;
    virtual void SetHourglass(bool on) = 0;
    // Lets the user cancel the work the hourglass stands for, with a Cancel
    // button on its progress, Escape, or closing a window; until the
    // hourglass goes.
    virtual void OfferCancel() = 0;
    // While the hourglass shows: `done` of `total` (-1: unknown). A wait that
    // is over within half a second shows the hourglass alone. False once the
    // user has cancelled the work; the work then stops and leaves what it
    // worked on as it was.
    virtual bool ShowProgress(qint64 done, qint64 total) = 0;
};

// Shows the hourglass for the lifetime of the object.
class Hourglass
{
public:
    enum Cancel { Uncancellable, Cancellable };

    explicit Hourglass(MousePointer &pointer, Cancel cancel = Uncancellable) : m_pointer(pointer)
    {
        m_pointer.SetHourglass(true);
        if (cancel == Cancellable)
            m_pointer.OfferCancel();
    }
    ~Hourglass() { m_pointer.SetHourglass(false); }
    Hourglass(const Hourglass &) = delete;
    Hourglass &operator=(const Hourglass &) = delete;

private:
    MousePointer &m_pointer;
};

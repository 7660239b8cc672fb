#pragma once

#include "Clock.h"

// The system clock and the system's locale.
class QtClock : public Clock
{
public:
    QDateTime Now() const override { return QDateTime::currentDateTime(); }
    QLocale Locale() const override { return QLocale::system(); }
};

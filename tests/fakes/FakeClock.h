#pragma once

#include "platform/Clock.h"

// A clock stopped at a fixed moment, read in a fixed locale.
class FakeClock : public Clock
{
public:
    QDateTime Now() const override { return now; }
    QLocale Locale() const override { return locale; }

    QDateTime now{QDate(2024, 3, 9), QTime(14, 5, 7)};
    QLocale locale{QLocale::English, QLocale::UnitedStates};
};

#pragma once

#include "platform/WindowCaption.h"

class FakeWindowCaption : public WindowCaption
{
public:
    QString Caption() const override { return caption; }
    void SetCaption(const QString &value) override { caption = value; }

    QString caption = QStringLiteral("Fernmoss - Untitled");
};

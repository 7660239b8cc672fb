#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

// The one standard-dialog component of the main window. Its properties are
// kept between uses, so a value set for one dialog is still set when another
// is shown. A Show* call the user cancels throws a PlatformError with the
// code kDialogCancelled.
class CommonDialog
{
public:
    // Option bits the editor sets before ShowFont and ShowPrinter.
    enum FlagValue { ScreenFontsWithEffects = 257, PrintSetup = 64 };

    virtual ~CommonDialog() = default;

    virtual void ShowOpen() = 0;
    virtual void ShowSave() = 0;
    virtual void ShowColor() = 0;
    virtual void ShowFont() = 0;
    virtual void ShowPrinter() = 0;

    QString FileName;
    int Flags = 0;
    QColor Color = Qt::black;
    QString FontName;
    qreal FontSize = 0;
    bool FontBold = false;
    bool FontItalic = false;
};

// One entry of the file dialogs' type list: its label as shown and the name
// patterns it matches.
struct FileFilter
{
    QString label;
    QStringList patterns;
};

// The six file types offered by Open and Save As, in their order.
const QList<FileFilter> &FileFilters();

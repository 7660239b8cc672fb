#include "QtCommonDialog.h"

#include "FontColorDialog.h"
#include "PlatformError.h"
#include "PortalFileChooser.h"

#include <QColorDialog>
#include <QDateTime>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLocale>
#include <QMimeDatabase>
#include <QStyle>
#include <QTimer>
#include <QTreeView>

#include <algorithm>

namespace {

// Qt takes a filter's patterns from its last pair of parentheses and, with
// HideNameFilterDetails, shows the filter without that pair. Appending the
// patterns as a group of their own therefore shows each label exactly as
// written, "(*.htm,*.html)" included, while matching the real patterns.
QStringList nameFilters()
{
    QStringList filters;
    for (const FileFilter &filter : FileFilters())
        filters.append(filter.label + QLatin1String(" (") + filter.patterns.join(QLatin1Char(' '))
                       + QLatin1Char(')'));
    return filters;
}

// Wide enough that no column of the file list is cut off. The Size, Type
// and Date Modified columns are made as wide as their entries, or likely
// ones where the folder is not listed yet (a size in tebibytes, a text
// file's type, a date in the system's short format), or their titles; the
// Name column keeps its width, and the dialog grows by what the list lacks.
void fitColumns(QFileDialog &dialog)
{
    auto *view = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    if (!view)
        return;
    const QFontMetrics metrics(view->font());
    // The room an item takes around its text (focus frame and margins), and
    // some to spare: the entries' own digits may be wider than the sample's.
    const int padding = 2 * view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view)
        + 2 * metrics.horizontalAdvance(QLatin1Char('M'));
    const QDateTime latest(QDate(2000, 12, 28), QTime(23, 58, 58));
    const QStringList likely = {QLocale::system().formattedDataSize(1023.9 * 1024 * 1024 * 1024),
                                QMimeDatabase().mimeTypeForName(QStringLiteral("text/plain")).comment(),
                                QLocale::system().toString(latest, QLocale::ShortFormat)};
    // The view measures the rows it has laid out: the folder's, once listed.
    view->doItemsLayout();
    QHeaderView *header = view->header();
    int needed = header->sectionSize(0);
    for (int column = 1; column < header->count() && column <= likely.size(); ++column) {
        const int width = std::max({metrics.horizontalAdvance(likely[column - 1]) + padding,
                                    static_cast<QAbstractItemView *>(view)->sizeHintForColumn(column),
                                    header->sectionSizeHint(column), header->sectionSize(column)});
        header->resizeSection(column, width);
        needed += width;
    }
    const int missing = needed - view->viewport()->width();
    if (missing > 0)
        dialog.resize(dialog.width() + missing, dialog.height());
}

} // namespace

QtCommonDialog::QtCommonDialog(QWidget *parent, PrintSystemSource printSystem)
    : m_parent(parent)
    , m_printSystem(std::move(printSystem))
{
}

void QtCommonDialog::ShowOpen()
{
    showFileDialog(true);
}

void QtCommonDialog::ShowSave()
{
    showFileDialog(false);
}

void QtCommonDialog::showFileDialog(bool open)
{
    // The desktop's own dialog where it offers one through its portal.
    if (PortalFileChooser::Available()) {
        const PortalFileChooser::Choice choice = PortalFileChooser::ChooseFile(m_parent, open, FileName);
        if (choice.shown) {
            if (choice.path.isEmpty())
                ThrowDialogCancelled();
            FileName = choice.path;
            return;
        }
    }
    QFileDialog dialog(m_parent);
    // Else Qt's own: the desktop dialog that Qt's GTK theme would show cuts
    // a file type's label at its first parenthesis, and the labels must read
    // as they are written, patterns included.
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilters(nameFilters());
    // Once shown at its own first size, and again whenever a folder has
    // been listed.
    QTimer::singleShot(0, &dialog, [&dialog] { fitColumns(dialog); });
    if (auto *files = dialog.findChild<QFileSystemModel *>())
        QObject::connect(files, &QFileSystemModel::directoryLoaded, &dialog, [&dialog] { fitColumns(dialog); },
                         Qt::QueuedConnection);
    if (!FileName.isEmpty())
        dialog.selectFile(FileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        ThrowDialogCancelled();
    FileName = dialog.selectedFiles().constFirst();
}

void QtCommonDialog::ShowColor()
{
    QColorDialog dialog(Color, m_parent);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted)
        ThrowDialogCancelled();
    Color = dialog.selectedColor();
}

void QtCommonDialog::ShowFont()
{
    FontColorDialog dialog(m_parent);
    QFont font(FontName);
    if (FontSize > 0)
        font.setPointSizeF(FontSize);
    font.setBold(FontBold);
    font.setItalic(FontItalic);
    dialog.setCurrentFont(font);
    dialog.setColor(Color);
    if (dialog.exec() != QDialog::Accepted)
        ThrowDialogCancelled();

    // Underline and strikeout only show in the sample: the editor styles its
    // text by name, size, bold, italic and colour alone.
    const QFont chosen = dialog.currentFont();
    FontName = chosen.family();
    FontSize = chosen.pointSizeF();
    FontBold = chosen.bold();
    FontItalic = chosen.italic();
    Color = dialog.color();
}

void QtCommonDialog::ShowPrinter()
{
    m_printSystem().ShowPrinterDialog(m_parent, Flags & PrintSetup);
}

#include "FontAndColor.h"

#include "EditorContext.h"
#include "platform/StepGuard.h"

// A seed the selection cannot give (it mixes fonts, sizes or colours) leaves
// the dialog's value from its last use; the choice is then not applied, since
// the dialog showed only part of the truth.
void ChooseFont(EditorContext &context)
{
    CommonDialog &CMDialog1 = context.CMDialog1;
    TextArea &txtNote = context.txtNote;
    StepGuard guard;

    guard.run([&] { CMDialog1.Flags = CommonDialog::ScreenFontsWithEffects; });
    guard.run([&] { CMDialog1.Color = txtNote.SelColor(); });
    guard.run([&] { CMDialog1.FontName = txtNote.SelFontName(); });
    guard.run([&] { CMDialog1.FontSize = txtNote.SelFontSize(); });
    guard.run([&] { CMDialog1.FontBold = txtNote.SelBold(); });
    guard.run([&] { CMDialog1.FontItalic = txtNote.SelItalic(); });
    guard.run([&] { CMDialog1.ShowFont(); });

    if (!guard.failed()) {
        // Underline, strikeout and anything else the dialog offers stay as
        // the area has them.
        guard.run([&] {
            QFont font = txtNote.Font();
            font.setFamily(CMDialog1.FontName);
            font.setPointSizeF(CMDialog1.FontSize);
            font.setBold(CMDialog1.FontBold);
            font.setItalic(CMDialog1.FontItalic);
            txtNote.SetFont(font);
        });
        guard.run([&] {
            txtNote.SetSelStart(0);
            txtNote.SetSelLength(txtNote.TextLength());
        });
        guard.run([&] { txtNote.SetSelColor(CMDialog1.Color); });
        guard.run([&] {
            txtNote.SetSelStart(txtNote.TextLength());
            txtNote.SetSelLength(0);
        });
    }
    txtNote.SetFocus();
}

// The dialog runs with whatever flags an earlier dialog left behind.
void ChooseBackColor(EditorContext &context)
{
    CommonDialog &CMDialog1 = context.CMDialog1;
    TextArea &txtNote = context.txtNote;
    StepGuard guard;

    guard.run([&] { CMDialog1.Color = txtNote.BackColor(); });
    guard.run([&] { CMDialog1.ShowColor(); });
    if (!guard.failed())
        guard.run([&] { txtNote.SetBackColor(CMDialog1.Color); });
    txtNote.SetFocus();
}

#pragma once

class QLabel;

// Draws a title label in black, as the About box was designed, while its
// window's background is light, and in the window's text colour while it is
// dark, where black would hardly show. Follows every later change of the
// palette, so a theme switched while the box is open recolours the title.
void KeepTitleColour(QLabel *title);

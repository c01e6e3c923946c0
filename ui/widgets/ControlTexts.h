#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace kv {

// How long a hint stays up (the application's hint display time).
inline constexpr int kHintDisplayMs = 5000;

// A hint as a tool tip shows it: the language table's line breaks (CR LF
// between composed lines, a lone CR for "|") each become one line feed.
QString displayedHint(const QString& hint);

// Gives a control's widget its words for assistive tools: the accessible
// name is the control's caption, else the text of the label that names it,
// else its hint; the description is the hint.
void setControlTexts(QWidget* widget, const QString& caption, const QString& hint);
// The label's current text names its buddy (called when either changes).
void nameBuddyByLabel(QLabel* label);

// Pairs each field of `window` with the label that names it (ProfilesLbl
// names PresetsBox, ...), found by object name, so the label's text becomes
// the field's accessible name and its "labelled by" relation.
void labelFields(QWidget* window);

} // namespace kv

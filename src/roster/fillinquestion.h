#pragma once
// The question both contact forms ask before member data from the roster is written into fields
// that already hold text: overwrite them all, fill in only the blank ones, or leave them as they
// are.

namespace Roster {

enum class FillInOption { Overwrite, FillInBlanks, Leave };

// Asks "Select Fill-In Option" (question icon; "Overwrite All", "Fill-In Blanks", "Leave As-Is").
// A dialog closed without one of the three counts as FillInBlanks.
FillInOption AskFillInOption();

}  // namespace Roster

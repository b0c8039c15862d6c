// A file name as a one-line message shows it: unchanged when every character
// in it can be shown, otherwise quoted as the shell and `ls` quote it,
// $'...' with C escapes, so that a newline cannot break the message in two
// and an escape sequence cannot reach the terminal.
//
// What needs quoting: the C0 controls and DEL, the C1 controls (U+0080 to
// U+009F, which some terminals obey), and bytes that are not UTF-8. Inside
// $'...' those are \a \b \t \n \v \f \r or three octal digits a byte, ' is \'
// and \ is \\; everything else stays as it is. Pasted into a shell, the
// quoted form names the same file.
#pragma once

#include <string>

std::string quotedName(const std::string& name);

// A word of the command line as a message quotes it: 'word', or the
// $'...' form where quotedName needs it.
std::string quotedWord(const std::string& word);

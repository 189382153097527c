#pragma once

#include <string>
#include <string_view>

namespace kiosk {

// The text of an event-log entry as it is written, mailed and sent to the journal: every control
// character (C0 and DEL) shown as a blank, a CR LF pair as one, so that an entry is always one line
// and no text from a page can forge a line of its own; and every "scheme://user:password@host" of it
// without its "user:password@", so that a visitor's credentials never reach the log or the mail.
std::string CleanEntryText(std::string_view message);

// Each control character (C0 or DEL) as a blank; a CR LF pair becomes one blank.
std::string BlankControls(std::string_view text);

// text with the user information ("user:password@", "user@") taken out of each URL of any scheme.
std::string WithoutUserInfo(std::string_view text);

}  // namespace kiosk

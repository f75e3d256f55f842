// The script staff read when they telephone a customer whose subscription lapsed.
#pragma once

#include <QString>

namespace stopstatus {

// Six paragraphs with an empty line between them (CR LF pairs), no break after the last.
QString CallScriptText();

}  // namespace stopstatus

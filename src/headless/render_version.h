// What quadrivue-render says it is: the first line of --version, and the
// producer that its vector pictures name.
#pragma once

#include <string>

// "quadrivue-render VERSION".
std::string renderVersion();

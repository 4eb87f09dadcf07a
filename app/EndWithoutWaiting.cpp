/*
 * Joins the names with commas, so "a" and "b" print as "a, b", and flushes before _Exit, which
 * need not.
 */
#include "app/EndWithoutWaiting.h"

#include <cstdio>
#include <cstdlib>

void EndWithoutWaiting(int exit_code, const std::vector<std::string>& left) {
    std::string names;
    for (const std::string& what : left) names += (names.empty() ? "" : ", ") + what;
    std::fprintf(stderr, "changecam: ended without waiting for %s\n", names.c_str());
    std::fflush(nullptr);
    std::_Exit(exit_code);
}

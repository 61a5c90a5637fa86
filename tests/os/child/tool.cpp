// Takes the place of one of Windows' programs. As NAME.exe it writes its arguments, just as they stood on
// the command line, to NAME.called, and prints NAME.says; it fails when there is no such file.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string_view>

#include <windows.h>

#include "base/path.h"

int main() {
    const std::wstring_view command_line = GetCommandLineW();
    const std::size_t closing_quote = command_line.find(L'"', 1);
    quilm::fs::path self = command_line.substr(1, closing_quote - 1);
    std::ofstream(self.replace_extension("called"))
        << quilm::path_to_utf8(command_line.substr(closing_quote + 2));

    const std::ifstream says(self.replace_extension("says"));
    std::cout << says.rdbuf();
    return says ? 0 : 1;
}

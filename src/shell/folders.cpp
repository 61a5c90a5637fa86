#include "shell/folders.h"

#include "os/environment.h"
#include "shell/product.h"

namespace quilm::shell {

Result<Folders> Folders::locate() {
    const auto app_data = os::app_data_folder();
    if (!app_data) {
        return fail("the system names no folder for the program's data");
    }
    return Folders{*app_data / path_from_utf8(product::kIdentifier), os::downloads_folder(),
                   os::program_folder()};
}

fs::path Folders::received_files() const {
    return downloads.value_or(data) / path_from_utf8(product::kName);
}

}  // namespace quilm::shell

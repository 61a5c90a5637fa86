#pragma once

#include <string_view>
#include <vector>

#include <QString>

#include "base/result.h"

namespace quilm::desktop {

// What a toast's XML says, for systems that do not read it themselves. Every text is plain text.
struct ToastDocument {
    struct Button {
        QString label;
        QString arguments;
        bool sends_reply = false;
    };

    QString title;
    QString body;
    QString launch;  // the arguments of a click on the toast itself
    std::vector<Button> buttons;
    QString reply_hint;
    bool incoming_call = false;
    bool silent = false;

    static Result<ToastDocument> read(std::string_view xml);
};

}  // namespace quilm::desktop

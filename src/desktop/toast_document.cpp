/*
 * Reads a toast's XML in one forward pass, filling in fields as start tags come up, at whatever
 * depth they lie. Text lines are collected aside and shared out at the end. An XML error anywhere
 * discards the whole result.
 */
#include "desktop/toast_document.h"

#include <QStringList>
#include <QXmlStreamReader>

#include "desktop/convert.h"

namespace quilm::desktop {

Result<ToastDocument> ToastDocument::read(std::string_view xml) {
    ToastDocument toast;
    QStringList lines;
    QXmlStreamReader reader(to_qt(xml));
    // A missing attribute reads as an empty string, so optional ones need no check of their own.
    const auto attribute = [&](const char* name) { return reader.attributes().value(name).toString(); };
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement) {
            continue;
        }
        if (reader.name() == u"toast") {
            toast.launch = attribute("launch");
            toast.incoming_call = attribute("scenario") == "incomingCall";
        } else if (reader.name() == u"text") {
            lines.append(reader.readElementText());
        } else if (reader.name() == u"input") {
            // Were there several inputs, the hint of the last would stay.
            toast.reply_hint = attribute("placeHolderContent");
        } else if (reader.name() == u"action") {
            toast.buttons.push_back({.label = attribute("content"),
                                     .arguments = attribute("arguments"),
                                     .sends_reply = !attribute("hint-inputId").isEmpty()});
        } else if (reader.name() == u"audio") {
            toast.silent = attribute("silent") == "true";
        }
    }
    if (reader.hasError()) {
        return fail(reader.errorString().toStdString());
    }
    // value gives an empty string past the end of the list: a single line becomes the title with
    // an empty body, and a third line is dropped.
    toast.title = lines.value(0);
    toast.body = lines.value(1);
    return toast;
}

}  // namespace quilm::desktop

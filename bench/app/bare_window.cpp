// A webview window of the program's size that shows a trivial page: what Qt WebEngine costs by itself.

#include <QApplication>
#include <QWebEngineView>

namespace {

constexpr QSize kSize{420, 780};

// It marks its first drawing as the program's pages do, so that the two are timed alike.
constexpr auto kPage = R"(<!doctype html>
<html>
  <body>
    <p>A bare window</p>
    <script>
      requestAnimationFrame(() => {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => performance.mark("quilm:drawn");
        channel.port2.postMessage(null);
      });
    </script>
  </body>
</html>)";

}  // namespace

int main(int argc, char** argv) {
    const QApplication qt(argc, argv);
    QWebEngineView view;
    view.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    view.setFixedSize(kSize);
    view.setHtml(kPage);
    view.show();
    return QApplication::exec();
}

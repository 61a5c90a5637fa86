// The first time the webview draws a size and weight of a font, it asks the desktop for the font and for how to
// render it, one question after another, and keeps the answers for the whole process. Asked here while the page
// starts, they are ready for its first drawing, which would otherwise wait for each in turn.

/** The sizes and weights of the window's first drawing: the calls list under the tabs. */
const FIRST_DRAWING = [
  "400 12.5px",
  "400 13px",
  "600 10px",
  "600 12.5px",
  "600 13px",
  "600 15px",
  "600 17.6px",
  "700 13px",
  "700 32px",
];

const context = new OffscreenCanvas(1, 1).getContext("2d");
if (context) {
  for (const font of FIRST_DRAWING) {
    // Where none of the look's own families is installed, as on Linux, its text is in the system's.
    context.font = `${font} system-ui`;
    context.measureText("Quilm");
  }
}
close();

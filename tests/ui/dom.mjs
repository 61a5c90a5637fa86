import { Window } from "happy-dom";

/** Gives this process a document, as the window's is, for the page modules that `load` bundles next. */
export function withDocument() {
  const page = new Window({ url: "http://quilm.localhost/index.html", width: 420, height: 780 });
  for (const name of Object.getOwnPropertyNames(page)) {
    if (!(name in globalThis)) {
      globalThis[name] = page[name];
    }
  }
  for (const name of ["HTMLElement", "Element", "Node", "Text", "Event", "MouseEvent", "document"]) {
    globalThis[name] = page[name];
  }
  globalThis.window = page;
  return page;
}

/**
 * Stands in for the shell. Each command that the page sends goes to `sent`; `answer(name, args)` gives what
 * a call returns, a value or a promise.
 */
export function withShell({ sent = () => {}, answer = () => null } = {}) {
  window.quilmShell = {
    invoke(name, args) {
      if (name === "command") {
        sent(args.cmd);
      }
      return Promise.resolve(answer(name, args));
    },
    listen() {},
  };
}

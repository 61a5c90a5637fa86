// Run by the shell as the document is made, before the page's own scripts. What it sets going goes on while
// they load and run: the runtime makes the views that the first drawing needs, and a worker the first time
// format. From the page's main script on, the webview could not start a worker before the first drawing.
import type { EarlyStart } from "./bridge/api";
import type { UiEvent } from "./bridge/events";
import { EARLY_VIEWS } from "./bridge/views";
import { localeOf, wantedLanguage } from "./lib/i18n";

const wanted = localeOf(wantedLanguage(localStorage.getItem("lang"), navigator.language));
// English too: the page falls back to it where it has no table for the language asked for.
new Worker(`times.js?${encodeURIComponent([...new Set([wanted, "en"])].join(","))}`);

const answers = new Map<string, Promise<unknown>>();
for (const what of EARLY_VIEWS) {
  const answer = window.quilmShell.invoke("view", { what, arg: "" });
  // The page sees the failure, when it takes the answer.
  answer.catch(() => {});
  answers.set(what, answer);
}

const meanwhile: UiEvent[] = [];
let handOver: ((event: UiEvent) => void) | null = null;
window.quilmShell.listen("quilm", (event) => {
  // A copy that an event brought is at least as new as the answer to a question asked before it.
  if (event.ev === "changed" && event.data !== null && answers.has(event.what)) {
    answers.set(event.what, Promise.resolve(event.data));
  }
  if (handOver) {
    handOver(event);
  } else {
    meanwhile.push(event);
  }
});

const early: EarlyStart = {
  take(what) {
    const answer = answers.get(what);
    answers.delete(what);
    return answer;
  },
  listen(handler) {
    handOver = handler;
    meanwhile.splice(0).forEach(handler);
  },
};
Object.defineProperty(window, "quilmEarly", { value: Object.freeze(early) });

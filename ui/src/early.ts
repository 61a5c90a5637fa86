// Run by the shell as the document is made, before the page's own scripts. What it sets going goes on while
// they load and run: the runtime makes the views that the first drawing needs, and two workers the first time
// format and the fonts. From the page's main script on, the webview could not start a worker before the first
// drawing.
import type { EarlyStart } from "./bridge/api";
import type { UiEvent } from "./bridge/events";
import { NEVER_NULL_VIEWS, NULLABLE_VIEWS } from "./bridge/views";
import { localeOf, wantedLanguage } from "./lib/i18n";

new Worker("fonts.js");
const wanted = localeOf(wantedLanguage(localStorage.getItem("lang"), navigator.language));
// English too: the page falls back to it where it has no table for the language asked for.
new Worker(`times.js?${encodeURIComponent([...new Set([wanted, "en"])].join(","))}`);

/**
 * The shell answers null for a view that the runtime has not answered within two seconds. A null that came
 * well within them is the runtime's own.
 */
const BELIEVED_WITHIN_MS = 1500;

const answers = new Map<string, Promise<unknown>>();
// A question that fails is asked anew by the page, when it takes the answer.
function ask(key: string, question: Promise<unknown>): void {
  question.catch(() => {});
  answers.set(key, question);
}
const askView = (what: string) => window.quilmShell.invoke("view", { what, arg: "" });

// These are never null of themselves.
for (const what of NEVER_NULL_VIEWS) {
  ask(
    what,
    askView(what).then((view) => view ?? Promise.reject()),
  );
}
for (const what of NULLABLE_VIEWS) {
  const asked = performance.now();
  ask(
    what,
    askView(what).then((view) =>
      view !== null || performance.now() - asked < BELIEVED_WITHIN_MS ? view : Promise.reject(),
    ),
  );
}
// The shell's own settings, which the first drawing waits for as well.
const NATIVE_PREFS = "native_prefs";
ask(NATIVE_PREFS, window.quilmShell.invoke(NATIVE_PREFS, {}));

const meanwhile: UiEvent[] = [];
let handOver: ((event: UiEvent) => void) | null = null;
// A view that an event brings is weighed against the answers where the page keeps its views.
window.quilmShell.listen("quilm", (event) => {
  if (event.ev === NATIVE_PREFS) {
    // Changed since it was asked for: the page asks anew.
    answers.delete(NATIVE_PREFS);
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

import type { Command } from "./commands";
import type { UiEvent } from "./events";
import type { Autostart, NativePrefs, Views } from "./views";

/** What the page asked for before its own scripts ran, and what native code told it meanwhile. */
export interface EarlyStart {
  /** The answer to an early question for a view or the native settings, once: later ones are asked anew. */
  take(what: string): Promise<unknown> | undefined;
  /** Hands over the events that came meanwhile, then those that follow. */
  listen(handler: (event: UiEvent) => void): void;
}

declare global {
  interface Window {
    quilmShell: {
      invoke(name: string, args: object): Promise<unknown>;
      listen(channel: string, handler: (event: UiEvent) => void): void;
    };
    quilmEarly?: EarlyStart;
  }
}

const ASK_AGAIN_MS = 500;

// A photo that had not come yet stays missing in the webview's cache under its old address.
let photoRound = 0;
export const photosMayHaveCome = (): void => void ++photoRound;

/**
 * Where a picture scheme is reached. A page that is served from a scheme of the program's own asks the others
 * directly; through a local http host the picture would go by the webview's network, and a page whose network
 * was reset under it gets no picture at all. Webviews that reach custom schemes only so keep those hosts.
 */
const pictures = (scheme: string): string =>
  globalThis.location?.protocol === "quilm:" ? `${scheme}://localhost/` : `http://${scheme}.localhost/`;

function invoke<Reply>(name: string, args: object = {}): Promise<Reply> {
  return window.quilmShell.invoke(name, args) as Promise<Reply>;
}

/** For commands whose failure the user could do nothing about. */
function post(name: string, args: object = {}): void {
  invoke(name, args).catch((error) => console.warn(`${name}: ${error}`));
}

/**
 * A view, or null when the runtime does not answer in time. `asking` is told each time the question goes to
 * the runtime from here; an answer to the question asked as the document was made tells it nothing.
 */
function view<Name extends keyof Views>(
  what: Name,
  arg = "",
  asking?: () => void,
): Promise<Views[Name] | null> {
  const ask = () => {
    asking?.();
    return invoke<Views[Name] | null>("view", { what, arg });
  };
  const early =
    arg === "" ? (window.quilmEarly?.take(what) as Promise<Views[Name] | null> | undefined) : undefined;
  // An early question that failed is asked anew.
  return (early ? early.catch(ask) : ask()).catch(() => null);
}

/** A view that is never null of itself, asked for until the runtime answers. */
async function awaitView<Name extends keyof Views>(
  what: Name,
  arg = "",
  asking?: () => void,
): Promise<NonNullable<Views[Name]>> {
  for (;;) {
    const answer = await view(what, arg, asking);
    if (answer !== null) {
      return answer;
    }
    await new Promise((resolve) => setTimeout(resolve, ASK_AGAIN_MS));
  }
}

/** The page's one door to native code. */
export const api = {
  view,
  awaitView,
  cmd: (cmd: Command) => post("command", { cmd }),
  on: (handler: (event: UiEvent) => void) =>
    window.quilmEarly ? window.quilmEarly.listen(handler) : window.quilmShell.listen("quilm", handler),

  log: () => invoke<string[]>("log_lines"),
  saveLog: (name: string, lines: string[]) => invoke<string>("save_log", { name, lines }),
  filesPick: () => post("files_pick"),
  filesShow: (name: string | null) => post("files_show", { name }),
  screenLocked: () => invoke<boolean>("screen_locked").catch(() => false),
  native: (labels: Record<string, string>) => post("set_native_labels", { labels }),
  updateOpen: () => post("update_open"),
  licences: () => post("licences_show"),
  nativePrefs: () =>
    (
      (window.quilmEarly?.take("native_prefs") as Promise<NativePrefs> | undefined) ??
      invoke<NativePrefs>("native_prefs")
    ).catch(() => null),
  requestNotifications: () => invoke("request_notifications").catch(() => null),
  setAutostart: (on: boolean) => invoke<Autostart>("set_autostart", { on }).catch(() => null),
  broadcastPrefs: () => post("broadcast_prefs"),
  windowDo: (what: "window_minimize" | "window_hide") => post(what),

  // Keys and ids come from the phone: encoded, they cannot leave the address or the style that holds it.
  photo: (key: string) => `${pictures("quilm-photo")}${encodeURIComponent(key)}?r=${photoRound}`,
  thumb: (id: string) => `${pictures("quilm-thumb")}${encodeURIComponent(id.replace(":", "-"))}`,
};

import { api } from "../bridge/api";
import type { Call } from "../bridge/views";
import { $, byId } from "../lib/dom";
import { goBack, goTab } from "./navigation";
import { S, TABS } from "./state";

const TABS_WITH_SHORTCUT = TABS.filter((tab) => tab !== "settings");

function onKeyInCall(call: Call, { key }: KeyboardEvent, target: Element): void {
  // Enter on a button presses that button, which may be Decline.
  if (key === "Enter" && call.state === "ringing" && !target.closest("button")) {
    api.cmd({ cmd: "answer" });
  } else if (key === "Escape" && call.state !== "ended") {
    api.cmd({ cmd: "hangup" });
  }
}

function focusSearch(): boolean {
  const search = $<HTMLInputElement>("#q");
  search?.focus();
  search?.select();
  return search !== null;
}

// Other scripts' layouts give other letters and digits, so the key's place on the keyboard counts too.
function controlShortcut({ key, code }: KeyboardEvent): boolean {
  if (key.toLowerCase() === "f" || (code === "KeyF" && !/^[a-z]$/i.test(key))) {
    return focusSearch();
  }
  const tab = TABS_WITH_SHORTCUT.find((_, i) => key === `${i + 1}` || code === `Digit${i + 1}`);
  if (tab) {
    goTab(tab);
  }
  return tab !== undefined;
}

/** Moves the focus along the rows of a list, or from the search box down into them. */
function stepRow(from: Element, step: 1 | -1): boolean {
  if (!from.matches(step === 1 ? ".row, #q" : ".row")) {
    return false;
  }
  const rows = [...document.querySelectorAll<HTMLElement>(".row")];
  const row = rows[rows.findIndex((row) => row === from) + step];
  row?.focus({ preventScroll: true });
  row?.scrollIntoView({ block: "nearest" });
  return row !== undefined;
}

/** Tells whether the key did something. */
function shortcut(event: KeyboardEvent, target: Element): boolean {
  const { key } = event;
  // Windows reports AltGr, which types characters, as Ctrl with Alt.
  if (event.ctrlKey && !event.altKey) {
    return controlShortcut(event);
  }
  if (key === "Escape" || (event.altKey && key === "ArrowLeft")) {
    const writing = target instanceof HTMLTextAreaElement && target.value !== "";
    return !writing && goBack();
  }
  return (key === "ArrowDown" || key === "ArrowUp") && stepRow(target, key === "ArrowDown" ? 1 : -1);
}

// Under a sheet or the QR code, a key would change a page that the user cannot see.
const pageCovered = () => byId("app").hasAttribute("inert");

/** Listens on the window, so that a key that a field or a sheet has stopped does not get here. */
export function wireKeyboard(): void {
  window.addEventListener("keydown", (event) => {
    const target = event.target instanceof Element ? event.target : document.body;
    if (event.isComposing) {
      return;
    }
    if (S.adbqr && event.key === "Escape") {
      api.cmd({ cmd: "adb_qr_close" });
    } else if (S.call) {
      onKeyInCall(S.call, event, target);
    } else if (S.link?.paired && !pageCovered() && shortcut(event, target)) {
      event.preventDefault();
    }
  });
}

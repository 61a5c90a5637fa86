// The tray and the toasts are drawn by native code, in the words that the page hands over.
import { api } from "../bridge/api";
import { T, type TextKey } from "../lib/i18n";
import { linkText } from "../widgets/link_status";

const LABELS: Record<string, TextKey> = {
  open: "app_name",
  quit: "w_quit",
  incoming: "call_in",
  in_call: "w_tray_in_call",
  answer: "answer_call",
  decline: "decline",
  end: "end_call",
  mute: "mute",
  calls: "tab_calls",
  keypad: "tab_keypad",
  messages: "tab_messages",
  settings: "tab_settings",
  dnd: "w_mute_notifs",
  autostart: "w_autostart",
  menu_bar_only: "w_menu_bar_only",
  new_msgs: "w_tray_new_msgs",
  missed_n: "w_tray_missed",
  missed: "missed_call",
  reply: "reply",
  reply_hint: "w_reply_hint",
  call_back: "call_back",
  mark_read: "mark_read",
  update: "w_update_t",
  update_btn: "w_update_btn",
};

let nativeSig = "";

export function syncNative(): void {
  const texts = Object.entries(LABELS).map(([label, key]) => [label, T(key)] as const);
  const labels = { status: linkText(), ...Object.fromEntries(texts) };
  const signature = JSON.stringify(labels);
  if (signature !== nativeSig) {
    nativeSig = signature;
    api.native(labels);
  }
}

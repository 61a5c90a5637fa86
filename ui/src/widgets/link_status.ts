// The words for how the link to the phone stands, and for why the phone cannot be reached.
import type { LanDiagnosis, Link, LinkPath } from "../bridge/views";
import { S } from "../frame/state";
import { type Content, html, type Html } from "../lib/html";
import { T } from "../lib/i18n";

function linkStatus(): { text: string; tone?: "ok" | "warn" } {
  if (S.btBad) {
    return { text: T("w_bt_unavailable"), tone: "warn" };
  }
  switch (S.link?.phase) {
    case "secure":
      return S.link.serving
        ? { text: T("status_connected", T("sim_phone")), tone: "ok" }
        : { text: T("gate_waiting") };
    case "connected":
      return { text: T("status_connecting") };
    default:
      return { text: T("status_looking"), tone: "warn" };
  }
}

/** The tray's status line. */
export function linkText(): string {
  return S.link?.paired ? linkStatus().text : T("app_name");
}

export function linkChip(): Html {
  const { text, tone } = linkStatus();
  return html`
    <span class="chip ${tone}" title="${text}">
      <i></i>
      <span>${text}</span>
    </span>
  `;
}

export function lanDiagText(diagnosis: LanDiagnosis | null): string {
  switch (diagnosis?.kind) {
    case "computer_offline":
      return T("w_lan_offline");
    case "firewall_blocked":
      return T("w_lan_fw_win");
    case "client_isolation":
      return T("w_lan_iso");
    case "different_network":
      return diagnosis.phone_ssid && diagnosis.pc_ssid
        ? T("w_lan_diff_named", diagnosis.phone_ssid, diagnosis.pc_ssid)
        : T("w_lan_diff");
    case "phone_wifi_off":
      return diagnosis.hs_name ? T("w_lan_phone_hs", diagnosis.hs_name) : T("w_lan_phone_off");
    default:
      return "";
  }
}

function lanTrouble({ lan_refused: refusal, lan_diag: diagnosis }: Link): string {
  if (refusal === "unknown") {
    return T("w_lan_ref_unknown", T("forget_phone"));
  }
  return refusal === "off" || refusal === "multi_off" ? T("w_lan_ref_off") : lanDiagText(diagnosis);
}

/** What the user can do about a link that is down. */
export function hintBar(): Content {
  if (!S.link || S.link.phase === "secure" || S.btBad) {
    return null;
  }
  const trouble = lanTrouble(S.link);
  return html`
    <div class="${trouble ? "warn" : "info"} hint">${trouble || T("gate_paused")}</div>
  `;
}

/** The way to the phone, such as "Bluetooth + Wi-Fi". */
export function pathInfo(path: LinkPath | undefined): string {
  if (path?.lan) {
    return T(path.hotspot ? "w_lan_hotspot" : "w_lan_wifi");
  }
  if (path?.ble && path.carrying) {
    return T(path.hotspot ? "w_bt_hotspot" : "w_bt_wifi");
  }
  if (path?.carrying) {
    return T("w_wifi_alone");
  }
  return path?.ble ? T("w_bluetooth") : "—";
}

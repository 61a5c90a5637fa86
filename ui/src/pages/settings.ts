import { api } from "../bridge/api";
import type { LinkPath } from "../bridge/views";
import { refreshNativePrefs } from "../frame/kept_views";
import { setTheme, theme } from "../frame/preferences";
import { S } from "../frame/state";
import { on } from "../lib/dom";
import { draw } from "../lib/draw";
import { type Content, html, type Html } from "../lib/html";
import { isolate, keyFor, T, type TextKey } from "../lib/i18n";
import { clamp } from "../lib/units";
import { confirmDanger } from "../overlays/questions";
import { sends, tile } from "../widgets/controls";
import { ICON } from "../widgets/icons";
import { langSelect } from "../widgets/language_select";
import { linkChip, pathInfo } from "../widgets/link_status";
import { page, section, title } from "../widgets/page";
import { saveLogFile, showLog } from "./event_log";

const QUIET_CHECK_EVERY_MS = 45_000;
const THEMES = ["auto", "light", "dark"] as const;
const WIFI_VERDICTS: Record<string, TextKey> = {
  ready: "w_wifi_ready",
  phone_no_wifi: "w_wifi_none",
  no_answer: "w_wifi_noanswer",
};

let wifiAsked = -Infinity;

const textOf = (value: unknown) => (typeof value === "string" ? value : "");

function row(icon: Html, label: string, control: Content, note?: string): Html {
  return html`
    <div class="srow">
      ${icon}
      <div class="t">
        ${[
          label,
          note &&
            html`
              <small>${note}</small>
            `,
        ]}
      </div>
      ${control}
    </div>
  `;
}

function button(id: string, label: TextKey, attributes?: Content): Html {
  return html`
    <button id="${id}" class="btn" ${attributes}>${T(label)}</button>
  `;
}

function batteryLine(level: number): Html {
  return html`
    <div class="bat">
      <span>${T("battery", level)}</span>
      <div class="meter"><i style="width:${clamp(level, 0, 100)}%"></i></div>
    </div>
  `;
}

function phoneCard(): Html {
  const { model, name, battery } = S.link?.bridge ?? {};
  return html`
    <div class="hdrcard group">
      <div class="top">
        ${tile("", ICON.handset)}
        <div class="t">
          <b dir="auto">${textOf(model) || textOf(name) || T("sim_phone")}</b>
          <span>${T("sim_phone")}</span>
        </div>
      </div>
      ${linkChip()}
      <div class="via">
        ${`${T("w_conn_via")}: `}
        <b>${pathInfo(S.link?.path)}</b>
      </div>
      ${typeof battery === "number" && batteryLine(battery)}
    </div>
  `;
}

function simRow(sim: { name?: unknown; slot?: unknown } | null, index: number): Html {
  const slot = `SIM ${(typeof sim?.slot === "number" ? sim.slot : index) + 1}`;
  return row(
    tile("green", ICON.sim),
    textOf(sim?.name) || slot,
    html`
      <span class="val">${slot}</span>
    `,
  );
}

function simSection(): Content {
  const sims = S.link?.bridge?.sims;
  return Array.isArray(sims) && sims.length > 0 && section(T("sims_title"), sims.map(simRow));
}

function wifiSection({ lan, reach, checking, can_check }: LinkPath): Content {
  if (lan || (!can_check && reach === "unknown")) {
    return null;
  }
  const check =
    can_check && button("wifichk", checking ? "w_wifi_checking" : "w_wifi_check", checking && "disabled");
  const verdict = T(keyFor(WIFI_VERDICTS, reach) ?? "w_wifi_unknown");
  return section(
    T("w_wifi"),
    row(tile(reach === "ready" ? "green" : "blue", ICON.wifi), T("w_wifi_row"), check, verdict),
  );
}

function themeSwitch(): Html {
  const choices = THEMES.map(
    (name) => html`
      <button data-theme="${name}" aria-pressed="${String(name === theme())}">${T(`w_theme_${name}`)}</button>
    `,
  );
  return html`
    <div class="seg" role="group" aria-label="${T("w_theme")}">${choices}</div>
  `;
}

function alertsButton(): Html {
  return S.native?.notif === "granted"
    ? html`
        <button id="notif" class="btn granted" aria-label="${T("ready")}" disabled>✓</button>
      `
    : button("notif", "w_allow");
}

function autostartRow(enabled: boolean): Html {
  const label = T("w_autostart");
  const toggle = html`
    <button id="autostart" class="sw" role="switch" aria-checked="${String(enabled)}" aria-label="${label}">
      <i></i>
    </button>
  `;
  return row(tile("green", ICON.handset), label, toggle);
}

function generalSection(): Html {
  return section(T("sec_general"), [
    row(tile("blue", ICON.globe), T("lang_title"), langSelect()),
    row(tile("indigo", ICON.moon), T("w_theme"), themeSwitch()),
    row(tile("orange", ICON.bell), T("w_notif_ask"), alertsButton()),
    S.native?.autostart.supported && autostartRow(S.native.autostart.enabled),
  ]);
}

function infoSection(): Html {
  const paper = tile("gray", ICON.doc);
  const send = button(
    "lgsend",
    "w_lg_send",
    html`
      ${sends("log_offer")} ${S.lg?.busy && "disabled"}
    `,
  );
  const version = S.native?.version;
  return section(T("info"), [
    row(paper, T("w_show_log"), button("showlog", "w_show_log"), T("w_log_note")),
    S.lg?.can_offer && row(tile("blue", ICON.doc), T("w_lg_row"), send, T("w_lg_row_note")),
    row(paper, T("w_log_save"), button("savelog", "w_save")),
    version &&
      row(paper, T("w_licences"), button("licences", "w_licences_show"), T("w_version", isolate(version))),
    S.log &&
      html`
        <pre class="log selectable" tabindex="0">${S.log.join("\n")}</pre>
      `,
  ]);
}

function forgetSection(): Html {
  return section(
    "",
    html`
      <button id="forget" class="srow danger">
        ${tile("red", ICON.forget)}
        <span class="t">${T("forget_phone")}</span>
      </button>
    `,
  );
}

export function paneSettings(pane: HTMLElement): void {
  const wifi = S.link && wifiSection(S.link.path);
  draw(
    pane,
    page([
      title(T("tab_settings")),
      phoneCard(),
      simSection(),
      wifi,
      generalSection(),
      infoSection(),
      forgetSection(),
    ]),
  );
  if (Date.now() - wifiAsked > QUIET_CHECK_EVERY_MS) {
    wifiAsked = Date.now();
    api.cmd({ cmd: "wifi_check" });
  }
}

async function forgetPhone(): Promise<void> {
  if (await confirmDanger({ title: T("forget_q"), text: T("forget_d"), ok: T("forget_btn") })) {
    api.cmd({ cmd: "unpair" });
  }
}

export function wireSettings(): void {
  on("click", "#wifichk", () => api.cmd({ cmd: "wifi_check", force: true }));
  on("click", "button[data-theme]", ({ dataset }) => setTheme(dataset.theme ?? "auto"));
  on("click", "#notif", () => api.requestNotifications().then(refreshNativePrefs));
  on("click", "#autostart", () => api.setAutostart(!S.native?.autostart.enabled).then(refreshNativePrefs));
  on("click", "#showlog", showLog);
  on("click", "#savelog", saveLogFile);
  on("click", "#licences", api.licences);
  on("click", "#forget", forgetPhone);
}

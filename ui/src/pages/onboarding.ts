// The screen that pairs a phone, by its typed code or by a picture of its QR code.
import { api } from "../bridge/api";
import type { CodeState, Link } from "../bridge/views";
import { render } from "../frame/redraw";
import { S } from "../frame/state";
import { byId, on } from "../lib/dom";
import { draw } from "../lib/draw";
import { type Content, html, type Html } from "../lib/html";
import { keyFor, T, type TextKey } from "../lib/i18n";
import { sends } from "../widgets/controls";
import { ICON } from "../widgets/icons";
import { langSelect } from "../widgets/language_select";
import { lanDiagText } from "../widgets/link_status";
import { storageMessage, updateBar } from "../widgets/notices";
import { halo } from "../widgets/page";

const CODE_BAD: Record<Exclude<CodeState, "ok">, TextKey> = {
  typo: "code_typo",
  char: "code_bad_char",
  long: "code_length",
  short: "code_length",
  empty: "code_length",
};

const PAIR_ERRORS: Record<string, TextKey> = {
  not_a_code: "w_no_code_in_pic",
  multi_off: "w_pair_multi_off",
  "no bridge answered": "err_no_answer",
  "found, not linked": "err_found_not_linked",
  "wrong code": "err_wrong_code",
  "code locked": "w_code_locked",
  "code closed": "w_code_closed",
  "no answer to the code": "w_code_no_answer",
  "no phone for the code": "w_code_no_phone",
};

function isBusy(link: Link): boolean {
  return link.pairing || link.peer_full !== null;
}

function replaceQuestion(): Html {
  return html`
    <div class="warn" role="alert">
      <b>${T("w_peer_full_t")}</b>
      <div>${T("w_peer_full_d")}</div>
      <div class="row2">
        <button id="pair-cancel" class="btn" ${sends("pair_cancel")}>${T("cancel")}</button>
        <button id="pair-replace" class="btn primary" ${sends("pair_replace")}>${T("w_peer_replace")}</button>
      </div>
    </div>
  `;
}

/** The one state that holds first: the question, waiting, a failure, then a Bluetooth problem. */
function pairMessage(link: Link): Content {
  const box = (look: string, text: string) =>
    text &&
    html`
      <div class="${look}" role="status">${text}</div>
    `;
  const diagnosis = box("warn", lanDiagText(link.lan_diag));
  if (link.peer_full !== null) {
    return replaceQuestion();
  }
  if (link.pairing) {
    return [box("info", T("w_waiting_pair")), diagnosis];
  }
  if (link.pair_error !== null) {
    return [
      box("err", T(keyFor(PAIR_ERRORS, link.pair_error) ?? "err_refused", T("w_pair_win_btn"))),
      diagnosis,
    ];
  }
  return S.btBad && box("err", T("w_bt_unavailable"));
}

function codeForm(link: Link): Html {
  return html`
    <form id="codeform" class="codebox">
      <label for="code">${T("pair_code_label")}</label>
      <div class="coderow">
        <input
          id="code"
          type="text"
          dir="ltr"
          value="${S.code}"
          maxlength="32"
          placeholder="ABCD-2345"
          autocomplete="off"
          autocapitalize="characters"
          spellcheck="false"
          aria-describedby="code-note"
        />
        <button class="btn primary" type="submit" ${isBusy(link) && "disabled"}>${T("code_connect")}</button>
      </div>
      <p id="code-note" class="codenote" role="status" ${!S.codeBad && "hidden"}>
        ${S.codeBad && T(CODE_BAD[S.codeBad])}
      </p>
    </form>
  `;
}

function dropArea(): Html {
  return html`
    <div id="drop" class="drop">
      ${halo(ICON.image)}
      <div class="t">
        <div class="big">${T("w_drop")}</div>
        <p class="keys-hint">
          <bdi>
            <kbd>Ctrl</kbd>
            ${" + "}
            <kbd>V</kbd>
          </bdi>
        </p>
      </div>
      <button id="choose" class="btn">${T("w_choose_file")}</button>
    </div>
  `;
}

export function renderOnboarding(app: HTMLElement, link: Link): void {
  const phoneButton = T("w_pair_win_btn");
  draw(
    app,
    html`
      <div class="langbar">${langSelect()}</div>
      <div class="onbwrap">
        <main class="onb">
          <img class="logo" src="icon.png" width="68" height="68" alt="Quilm" draggable="false" />
          <h1>${T("app_name")}</h1>
          <p class="lead">${T("w_welcome_sub")}</p>
          ${[storageMessage(), updateBar(), codeForm(link), pairMessage(link), dropArea()]}
          <ol class="steps">
            <li>${T("w_connect_s1", phoneButton)}</li>
            <li>${T("w_connect_s2")}</li>
            <li>${T("w_connect_s3")}</li>
          </ol>
          <p class="note">${T("w_code_once")}</p>
          <p class="note">${T("w_old_phone", phoneButton)}</p>
        </main>
      </div>
    `,
  );
}

/** Tells whether the field holds a code. The phone locks a code after some wrong tries, so none is wasted. */
async function checkCode(pressed: boolean): Promise<boolean> {
  const { code } = S;
  const { state } = await api.awaitView("code_check", code);
  if (S.code !== code) {
    return false;
  }
  const stillTyping = !pressed && (state === "short" || state === "empty");
  S.codeBad = state === "ok" || stillTyping ? null : state;
  render();
  return state === "ok";
}

async function sendCode(): Promise<void> {
  if (S.link && !isBusy(S.link) && (await checkCode(true))) {
    api.cmd({ cmd: "pair_code", code: S.code });
  }
}

const isPicture = (file: File) => file.type.startsWith("image/");

function readFile(file: File | undefined): void {
  if (file && isPicture(file)) {
    const reader = new FileReader();
    reader.onload = () => api.cmd({ cmd: "pair_image", data: String(reader.result) });
    reader.readAsDataURL(file);
  }
}

export function wireOnboarding(): void {
  on("input", "#code", (field: HTMLInputElement) => {
    S.code = field.value;
    void checkCode(false);
  });
  on("submit", "#codeform", (_, event) => {
    event.preventDefault();
    void sendCode();
  });
  on("click", "#choose", () => byId("file").click());
  on("change", "#file", (chooser: HTMLInputElement) => {
    readFile(chooser.files?.[0]);
    // Or choosing the same file again would be no change.
    chooser.value = "";
  });
  document.addEventListener("paste", ({ clipboardData }) => {
    if (S.link?.paired === false) {
      readFile([...(clipboardData?.files ?? [])].find(isPicture));
    }
  });
}

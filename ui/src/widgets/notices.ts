// What the program has to say about itself at the head of a page.
import { api } from "../bridge/api";
import { render } from "../frame/redraw";
import { S } from "../frame/state";
import { on } from "../lib/dom";
import { type Content, html, type Html } from "../lib/html";
import { T } from "../lib/i18n";

function notice(text: string, button?: Html): Html {
  return html`
    <div class="info storebox">
      <span>${text}</span>
      ${button}
    </div>
  `;
}

export function storageMessage(): Content {
  if (S.storage === "locked") {
    return notice(
      T(S.link?.paired ? "w_store_unsaved" : "w_store_locked"),
      html`
        <button id="store-retry" class="btn primary" ${S.storageRetrying && "disabled"}>
          ${T("w_retry")}
        </button>
      `,
    );
  }
  // Once a phone is paired again, the loss has been made good.
  return S.storage === "lost" && !S.link?.paired && notice(T("w_store_lost"));
}

export function updateBar(): Content {
  const version = S.native?.update;
  return (
    version &&
    notice(
      T("w_update_t", version),
      html`
        <button class="btn primary" data-update>${T("w_update_btn")}</button>
      `,
    )
  );
}

export function wireNotices(): void {
  on("click", "[data-update]", api.updateOpen);
  on("click", "#store-retry", () => {
    S.storageRetrying = true;
    render();
    api.cmd({ cmd: "storage_retry" });
  });
}

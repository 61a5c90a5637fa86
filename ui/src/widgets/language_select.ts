import { setLang } from "../frame/preferences";
import { on } from "../lib/dom";
import { html, type Html } from "../lib/html";
import { lang, LANGS, T } from "../lib/i18n";

export function langSelect(id = "lang"): Html {
  const options = LANGS.map(
    ([code, name]) => html`
      <option value="${code}" lang="${code}" ${code === lang && "selected"}>${name}</option>
    `,
  );
  return html`
    <select id="${id}" data-langs aria-label="${T("lang_title")}">
      ${options}
    </select>
  `;
}

export function wireLanguageSelect(): void {
  on("change", "select[data-langs]", (select: HTMLSelectElement) => setLang(select.value));
}

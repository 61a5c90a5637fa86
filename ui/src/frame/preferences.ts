// The two choices that the page keeps itself, in the webview's storage: the look and the language.
import { api } from "../bridge/api";
import { startLanguage, useLanguage } from "../lib/i18n";
import { render } from "./redraw";
import { mountTitlebar } from "./titlebar";

const root = document.documentElement;

export function theme(): string {
  return localStorage.getItem("theme") ?? "auto";
}

function applyTheme(): void {
  if (theme() === "auto") {
    delete root.dataset.theme;
  } else {
    root.dataset.theme = theme();
  }
}

export function setTheme(choice: string): void {
  localStorage.setItem("theme", choice);
  applyTheme();
  render();
  api.broadcastPrefs();
}

export function setLang(code: string): void {
  useLanguage(code);
  localStorage.setItem("lang", code);
  mountTitlebar();
  render();
  api.broadcastPrefs();
}

export function applyPreferences(): void {
  applyTheme();
  setLang(startLanguage(localStorage.getItem("lang"), navigator.language));
}

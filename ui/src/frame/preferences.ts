// The two choices that the page keeps itself, in the webview's storage: the look and the language.
import { api } from "../bridge/api";
import { direction, startLanguage, useLanguage } from "../lib/i18n";
import { render } from "./redraw";
import { mountTitlebar } from "./titlebar";

const root = document.documentElement;
const systemDark = matchMedia("(prefers-color-scheme: dark)");

export function theme(): string {
  return localStorage.getItem("theme") ?? "auto";
}

function applyTheme(): void {
  if (theme() === "auto") {
    delete root.dataset.theme;
  } else {
    root.dataset.theme = theme();
  }
  root.classList.toggle("dark", theme() === "dark" || (theme() !== "light" && systemDark.matches));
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
  root.lang = code;
  root.dir = direction();
  mountTitlebar();
  render();
  api.broadcastPrefs();
}

export function applyPreferences(): void {
  systemDark.addEventListener("change", applyTheme);
  applyTheme();
  setLang(startLanguage(localStorage.getItem("lang"), navigator.language));
}

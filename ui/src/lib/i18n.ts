import type english from "../../locales/en.json";

export type TextKey = keyof typeof english;
type Argument = string | number | null | undefined;

declare global {
  interface Window {
    I18N: Record<string, Partial<Record<TextKey, string>>>;
  }
}

/** Each language under its own name, which is never translated. */
export const LANGS = [
  ["en", "English"],
  ["fa", "فارسی"],
  ["ar", "العربية"],
  ["ur", "اردو"],
  ["tr", "Türkçe"],
  ["zh", "简体中文"],
  ["id", "Indonesia"],
] as const;

const RTL = new Set(["fa", "ar", "ur"]);

export let lang = "en";

export function useLanguage(code: string): void {
  lang = code;
}

/** The language asked for: the stored choice, else the system's. */
export function wantedLanguage(stored: string | null, reported: string): string {
  return stored || reported.slice(0, 2);
}

/** The language to start in: the one asked for, and English where the table lacks it. */
export function startLanguage(stored: string | null, reported: string): string {
  const code = wantedLanguage(stored, reported);
  return Object.hasOwn(window.I18N, code) ? code : "en";
}

export function direction(): "ltr" | "rtl" {
  return RTL.has(lang) ? "rtl" : "ltr";
}

/** The locale tag of a language, for dates, numbers and sorting. */
export function localeOf(code: string): string {
  return code === "zh" ? "zh-CN" : code;
}

export function loc(): string {
  return localeOf(lang);
}

/** Makes a formatter once for each locale: making one costs far more than using it. */
export function perLocale<Made>(make: (locale: string) => Made): () => Made {
  const made = new Map<string, Made>();
  return () => {
    const formatter = made.get(loc()) ?? make(loc());
    made.set(loc(), formatter);
    return formatter;
  };
}

/**
 * The text of `key` with its placeholders filled, in one pass so that an argument is never taken for one.
 * A placeholder without an argument stays: the tray's labels are filled by native code.
 */
export function T(key: TextKey, ...args: Argument[]): string {
  const text = window.I18N[lang]?.[key] || window.I18N.en?.[key] || key;
  let plain = 0;
  return text.replace(/%%|%(?:(\d)\$)?s/g, (mark, place?: string) =>
    mark === "%%" ? "%" : String(args[place ? Number(place) - 1 : plain++] ?? mark),
  );
}

/** The key that `table` gives for a reason word of the engine or the phone, which may be any text. */
export function keyFor(table: Record<string, TextKey>, word: string | null | undefined): TextKey | undefined {
  return word && Object.hasOwn(table, word) ? table[word] : undefined;
}

/** Keeps an argument such as "1.2 MB" in its order inside a right-to-left sentence. */
export function isolate(text: string): string {
  return direction() === "rtl" ? `\u2066${text}\u2069` : text;
}

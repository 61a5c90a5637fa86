// Turns the locale files into the table of texts that the page looks its words up in.
import { readFile } from "node:fs/promises";
import { join } from "node:path";

const LANGUAGES = ["en", "fa", "ar", "ur", "tr", "zh", "id"];

/** The texts of each language, by language code. Rejects when a language has no file in `folder`. */
export async function readLocales(folder) {
  const table = {};
  const missing = [];
  for (const code of LANGUAGES) {
    try {
      table[code] = JSON.parse(await readFile(join(folder, `${code}.json`), "utf8"));
    } catch (error) {
      if (error.code !== "ENOENT") {
        throw error;
      }
      missing.push(`${code}.json`);
    }
  }
  if (missing.length > 0) {
    throw new Error(`${folder} lacks ${missing.join(", ")}: every language needs its file`);
  }
  return table;
}

// "%%" is matched only to be skipped: each language writes the percent sign its own way.
function placeholders(text) {
  const found = text.match(/%%|%(\d\$)?s/g) ?? [];
  return found
    .filter((mark) => mark !== "%%")
    .sort()
    .join(" ");
}

function textFault(text, english) {
  if (english === undefined) {
    return "is not an English key";
  }
  if (typeof text !== "string" || text.trim() === "") {
    return "is missing or empty";
  }
  if (placeholders(text) !== placeholders(english)) {
    return `has the placeholders [${placeholders(text)}], English has [${placeholders(english)}]`;
  }
  return null;
}

/** One line for every text that is missing, empty, unknown or has other placeholders than the English. */
export function tableFaults(table) {
  return Object.entries(table).flatMap(([code, texts]) =>
    Object.keys({ ...table.en, ...texts }).flatMap((key) => {
      const fault = textFault(texts[key], table.en[key]);
      return fault ? [`${code}.json: ${key} ${fault}`] : [];
    }),
  );
}

/** The source of i18n.js, with every language's keys in the English order. */
export function tableScript(table) {
  const json = JSON.stringify(table, [...Object.keys(table), ...Object.keys(table.en)]);
  return `// Generated from ui/locales. Do not edit by hand.\nwindow.I18N = ${json};\n`;
}

import { fileURLToPath } from "node:url";

import { build } from "esbuild";

import { fontStacksOf } from "../../ui/font_stacks.mjs";
import { readLocales } from "../../ui/text_table.mjs";

const ui = (path) => fileURLToPath(new URL(`../../ui/${path}`, import.meta.url));

/** What these modules of ui/src export, in one bundle so that they share state, with the real texts. */
export async function load(...modules) {
  globalThis.window = Object.assign(globalThis.window ?? {}, { I18N: await readLocales(ui("locales")) });
  const { outputFiles } = await build({
    stdin: { contents: modules.map((name) => `export * from "./${name}";`).join(""), resolveDir: ui("src") },
    bundle: true,
    format: "esm",
    define: { FONT_STACKS: JSON.stringify(await fontStacksOf(ui("styles/tokens.css"))) },
    write: false,
  });
  return import(`data:text/javascript;base64,${Buffer.from(outputFiles[0].contents).toString("base64")}`);
}

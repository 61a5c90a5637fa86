// The look's font stacks, read from the style sheet when the pages are built: the page trims them to the
// families installed here, and reading them back from the document at start would cost it a style pass.
import { readFile } from "node:fs/promises";

const NAMES = ["--emojiFont", "--font"];

/** The value of each stack in the root rule of `css`, with the stacks that it names put in. */
export function fontStacks(css) {
  const stacks = {};
  for (const name of NAMES) {
    const declared = new RegExp(`(?:^|[;{\\s])${name}:([^;]*);`).exec(css)?.[1];
    if (declared === undefined) {
      throw new Error(`the style sheet declares no ${name}`);
    }
    stacks[name] = declared
      .replace(/var\((--[\w-]+)\)/g, (_, used) => stacks[used] ?? `var(${used})`)
      .replace(/\s+/g, " ")
      .trim();
  }
  return stacks;
}

export async function fontStacksOf(tokensPath) {
  return fontStacks(await readFile(tokensPath, "utf8"));
}

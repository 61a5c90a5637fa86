// The look's font stacks name the fonts of several systems. For each family that this one lacks, the webview
// asks the system again at every size and weight of the first drawing; without those, it draws the same.

declare global {
  interface Window {
    /** The font families installed here, as the shell found them. */
    quilmFonts?: readonly string[];
  }
}

/** The style sheet's font stacks by custom property, put in when the pages are built. */
declare const FONT_STACKS: Readonly<Record<string, string>>;

const GENERIC = new Set([
  "serif",
  "sans-serif",
  "monospace",
  "cursive",
  "fantasy",
  "system-ui",
  "emoji",
  "math",
]);

/** The families of a CSS font list that can be drawn with: the generic ones, and those installed. */
export function installedOnly(stack: string, installed: readonly string[]): string {
  const have = new Set(installed.map((family) => family.toLowerCase()));
  return stack
    .split(",")
    .map((family) => family.trim())
    .filter((family) => {
      const name = family.replace(/^(["'])(.*)\1$/, "$2").toLowerCase();
      return GENERIC.has(family) || name.startsWith("ui-") || have.has(name);
    })
    .join(", ");
}

export function trimFontStacks(): void {
  const installed = window.quilmFonts;
  if (!installed) {
    return;
  }
  for (const [name, stack] of Object.entries(FONT_STACKS)) {
    document.documentElement.style.setProperty(name, installedOnly(stack, installed));
  }
}

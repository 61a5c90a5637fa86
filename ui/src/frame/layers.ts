/** Puts every layer but the topmost one out of the keyboard's reach, as it is out of the pointer's. */
export function coverLayers(): void {
  const layers = [...document.querySelectorAll<HTMLElement>("#app, #call, #adbqr, #sheet")];
  const top = layers.filter((layer) => !layer.hidden && !layer.classList.contains("out")).at(-1);
  for (const layer of layers) {
    layer.toggleAttribute("inert", layer !== top);
    // The webview would take the focus away only at its next frame, and a key may come before that.
    if (
      layer !== top &&
      document.activeElement instanceof HTMLElement &&
      layer.contains(document.activeElement)
    ) {
      document.activeElement.blur();
    }
  }
}

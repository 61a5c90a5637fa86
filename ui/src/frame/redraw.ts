// The frame draws the pages and the pages ask for drawings: through this, neither imports the other.

let drawWindow = () => {};

export function drawWith(drawer: () => void): void {
  drawWindow = drawer;
}

/** Brings the window in line with the state. */
export function render(): void {
  drawWindow();
}

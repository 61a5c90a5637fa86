import { EN, story, typeCode, unpaired } from "./support/index.mjs";

story("a wrong code is refused, and the right one then pairs", async (scope) => {
  const { page, phone } = await unpaired(scope);
  await phone.order("code", { code: "YAAD6ERC" });

  await typeCode(page, phone.code);
  await page.see(".err", EN.err_wrong_code);

  await typeCode(page, "yaad-6erc");
  await phone.report("paired");
  await page.openTab("contacts");
  await page.see(".row", "Ada Lindqvist");
});

import { ParrotPage, launch, serve, TITLE_ROWS } from '@squawkorama/browsers/browser.mjs';
const server = await serve();
const name = process.argv[2] ?? 'chromium';
const phrase = process.argv[3] ?? 'שלום עולם';
const b = await launch(name);
try {
  const p = await ParrotPage.open(b.browser, server.url);
  await p.page.setViewport({ width: 1000, height: 800 });
  await p.waitForScreen(TITLE_ROWS);
  await p.paste(phrase);
  await new Promise(r => setTimeout(r, 800));
  const box = await p.page.$('#terminal');
  await box.screenshot({ path: `/tmp/shots/${name}-${process.argv[4] ?? 'x'}.png` });
  console.log(await p.page.evaluate(() => [...document.querySelectorAll('.reading-order')].map(e => e.outerHTML.slice(0, 400))));
  console.log(p.errors);
} finally { await b.close(); await server.close(); }

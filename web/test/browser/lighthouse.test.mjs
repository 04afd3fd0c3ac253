// Lighthouse's audits of the built page in its default mobile profile, in
// Debian's Chromium: those that do not depend on the machine's speed.
// Performance, which does, is measured by bench/lighthouse.mjs instead.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { audit, shortfalls } from '@squawkorama/browsers/lighthouse.mjs';
import { serve } from '@squawkorama/browsers/browser.mjs';

test('Lighthouse, mobile profile: Accessibility, Best Practices and SEO at 100', async t => {
    const server = await serve();
    t.after(() => server.close());
    const categories = ['accessibility', 'best-practices', 'seo'];
    const lhr = await audit(server.url, categories);
    for (const category of categories) {
        assert.equal(
            lhr.categories[category].score,
            1,
            `${category}: ${shortfalls(lhr, category).join('; ')}`,
        );
    }
});

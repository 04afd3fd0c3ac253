// Chromium's own input methods, driven through CDP: each step a composition (text,
// '' to cancel it) or a commit.
export const imeCases = [
    {
        name: 'Japanese kana turned into kanji',
        steps: [
            { compose: 'に' },
            { compose: 'にほ' },
            { compose: 'にほん' },
            { compose: 'にほんご' },
            { compose: '日本語' },
            { commit: '日本語' },
        ],
        line: '日本語',
    },
    {
        name: 'Korean syllables that change as letters are added',
        steps: [
            { compose: 'ㅎ' },
            { compose: '하' },
            { compose: '한' },
            { commit: '하' },
            { compose: '나' },
            { commit: '나' },
            { compose: 'ㄱ' },
            { compose: '가' },
            { commit: '가' },
        ],
        line: '하나가',
    },
    {
        name: 'a composition cancelled leaves the line as it was',
        steps: [
            { commit: 'ab' },
            { compose: 'か' },
            { compose: 'かん' },
            { compose: '' },
            { commit: 'c' },
        ],
        line: 'abc',
    },
];

// Every display primitive and the style sheet's shared blocks on one page,
// for the browser tests only; it is never part of the shipped page.
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import '../../../src/styles/larkspire.css';
import { AgentText } from '../../../src/shared/agent-text';
import { ByteCount } from '../../../src/shared/byte-count';
import { Count } from '../../../src/shared/count';
import { Duration } from '../../../src/shared/duration';
import { Field } from '../../../src/shared/field';
import { FieldList } from '../../../src/shared/field-list';
import { capabilityStateLabel, queueLevelLabel } from '../../../src/shared/labels';
import { RelativeTime } from '../../../src/shared/relative-time';
import { Section } from '../../../src/shared/section';
import { StatusMark, statusWords } from '../../../src/shared/status-mark';
import { Unavailable } from '../../../src/shared/unavailable';
import { applyTheme, readTheme, themeLabel, themes } from '../../../src/theme/theme';

// The gallery is drawn once; its ages are measured from when it loaded.
const now = Date.now();

function Gallery() {
  const current = readTheme();
  const queue = queueLevelLabel('shedding');
  return (
    <div className="lk-app">
      <header className="lk-app__bar">
        <p className="lk-app__wordmark">Larkspire gallery</p>
        <div className="lk-app__actions">
          <button type="button" className="lk-button lk-button--quiet" data-reading="true" id="quiet-reading">
            Check now
          </button>
        </div>
      </header>
      <div className="lk-app__body">
        <nav className="lk-nav" aria-label="Gallery">
          <div className="lk-nav__group">
            <p className="lk-nav__group-label">Group</p>
            <ul>
              <li>
                <button type="button" className="lk-nav__item" aria-current="page">
                  Current item
                </button>
              </li>
              <li>
                <button type="button" className="lk-nav__item" data-unavailable="true">
                  Unavailable item <span className="lk-nav__badge">Off</span>
                </button>
              </li>
            </ul>
          </div>
          <div className="lk-nav__group" data-group="utility" id="utility">
            <ul>
              <li>
                <button type="button" className="lk-nav__item">
                  Settings
                </button>
              </li>
            </ul>
          </div>
        </nav>
        <main className="lk-app__pane" tabIndex={-1}>
          <h1 className="lk-headline lk-headline--hero" id="hero">
            Display primitives
          </h1>
          <p className="lk-note" id="body-text">
            Body text in the page's body font.
          </p>
          <Section title="Status marks" level={2}>
            <ul id="marks">
              {statusWords.map((status) => (
                <li key={status}>
                  <StatusMark status={status} label={status} />
                </li>
              ))}
              <li>
                <StatusMark status="degraded" label="Degraded" reason={'driver \u202Eoff'} />
              </li>
            </ul>
          </Section>
          <Section title="Values" level={2}>
            <FieldList>
              <Field label="Agent text">
                <AgentText value={'invoice\u202Etxt.exe'} kind="file name" />
              </Field>
              <Field label="Plain agent text">
                <AgentText value="svchost.exe" />
              </Field>
              <Field label="Missing">
                <Unavailable because="the endpoint did not say" />
              </Field>
              <Field label="Count">
                <Count value={1234567} />
              </Field>
              <Field label="Lower bound">
                <Count value={1234567} lowerBound />
              </Field>
              <Field label="Size">
                <ByteCount value={1048575} />
              </Field>
              <Field label="Duration">
                <Duration seconds={90061} />
              </Field>
              <Field label="Age">
                <RelativeTime at={new Date(now - 3 * 3600 * 1000).toISOString()} now={now} />
              </Field>
              <Field label="Unreadable age">
                <RelativeTime at="not a time" now={now} />
              </Field>
              <Field label="Capability" rawValue="paused">
                <StatusMark {...capabilityStateLabel('paused')} />
              </Field>
              <Field label="Queue">
                <StatusMark status={queue.status} label={queue.label} />
              </Field>
            </FieldList>
          </Section>
          <Section title="Blocks" level={2}>
            <p className="lk-note lk-note--attention">An attention note.</p>
            <button type="button" className="lk-button lk-button--primary" data-reading="true" id="primary-reading">
              Check now
            </button>
            <fieldset className="lk-theme">
              <legend className="lk-visually-hidden">Theme</legend>
              {themes.map((theme) => (
                <label key={theme} className="lk-theme__option">
                  <input
                    type="radio"
                    name="theme"
                    value={theme}
                    defaultChecked={theme === current}
                    onChange={() => applyTheme(theme)}
                  />
                  {themeLabel(theme)}
                </label>
              ))}
            </fieldset>
          </Section>
        </main>
      </div>
    </div>
  );
}

applyTheme(readTheme());
const root = document.getElementById('root');
if (root) {
  createRoot(root).render(
    <StrictMode>
      <Gallery />
    </StrictMode>,
  );
}

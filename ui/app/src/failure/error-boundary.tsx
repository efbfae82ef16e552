import { Component, type ReactNode } from 'react';
import { Section } from '../shared/section';

export interface ErrorBoundaryProps {
  snapshotJson?: string;
  children?: ReactNode;
}

interface ErrorBoundaryState {
  failed: boolean;
  message: string;
}

function messageOf(thrown: unknown): string {
  if (thrown instanceof Error) return thrown.message;
  try {
    return String(thrown);
  } catch {
    return Object.prototype.toString.call(thrown);
  }
}

// Once the shell fails to draw, this view stays until the page goes away;
// the reads go on outside it, so the snapshot below stays current.
export class ErrorBoundary extends Component<ErrorBoundaryProps, ErrorBoundaryState> {
  override state: ErrorBoundaryState = { failed: false, message: '' };

  static getDerivedStateFromError(thrown: unknown): ErrorBoundaryState {
    return { failed: true, message: messageOf(thrown) };
  }

  override render() {
    if (!this.state.failed) return this.props.children;
    const { snapshotJson } = this.props;
    return (
      <div className="lk-app">
        <main className="lk-app__main">
          <Section title="The interface failed" level={2}>
            <p className="lk-headline">This window could not draw your computer’s status.</p>
            <p className="lk-note">
              <strong>This is a fault in the interface, not a report about your computer.</strong>
              {
                ' It does not mean your computer is unprotected and it does not mean it is fine — this window stopped being able to tell you either.'
              }
            </p>
            <p className="lk-note">
              {
                'The agent runs independently of this window and is unaffected by it. For status that does not depend on anything drawing, run'
              }{' '}
              <code>larkspirectl status</code>.
            </p>
            <p className="lk-note">
              What went wrong: <code>{this.state.message}</code>
            </p>
            {snapshotJson !== undefined ? (
              <>
                <p className="lk-note">
                  The last reading this window received, which is unaffected by the failure to draw it:
                </p>
                <pre className="lk-support__json" tabIndex={0} aria-label="Snapshot JSON">
                  <code>{snapshotJson}</code>
                </pre>
              </>
            ) : null}
          </Section>
        </main>
      </div>
    );
  }
}

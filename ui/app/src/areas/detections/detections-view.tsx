// Placeholder until the Detections view lands: the heading only.
import type { FindingsResponseBody, StatusSnapshot } from '../../contract/page-json';
import type { RelativeTimeProps } from '../../shared/relative-time';
import { Section } from '../../shared/section';

export interface DetectionsViewProps {
  snapshot: StatusSnapshot;
  now: RelativeTimeProps['now'];
  locale?: string;
  findings?: FindingsResponseBody;
}

export function DetectionsView(_props: DetectionsViewProps) {
  return <Section title="Detections" level={2} />;
}

// a lit effect
#include "common.fxh"
float4x4 WorldViewProj : WorldViewProjection;
float gain < string UIName = "Gain"; float UIMin = 0; > = 2.5;
float3 lightDir : Direction = {0, -1, 0};
bool glossy = true;
texture baseTexture < string ResourceType = "2D"; >;
sampler2D baseSampler = sampler_state { Texture = <baseTexture>; };
static const float hidden = 3;
struct VertexOut { float4 position : POSITION; };
VertexOut mainVS(float4 p : POSITION) { VertexOut o; o.position = p; return o; }
/* float ignored = 1; */
technique Main { pass p0 { VertexProgram = compile arbvp1 mainVS(); } }
technique Simple { pass p0 {} }
